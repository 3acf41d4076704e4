#include "Runtime/BaseClasses/EngineMessages.h"

MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", MessageIdentifier::kNoOptions);
MessageIdentifier kOnAnimatorIK("OnAnimatorIK",
                                MessageIdentifier::kUseNotificationManager | MessageIdentifier::kDontSendToDisabled |
                                    MessageIdentifier::kSendToScripts,
                                "int");
MessageIdentifier kOnAnimatorMove("OnAnimatorMove", MessageIdentifier::kUseNotificationManager |
                                                        MessageIdentifier::kDontSendToDisabled |
                                                        MessageIdentifier::kSendToScripts);
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", MessageIdentifier::kNoOptions, "RootMotionData");
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", MessageIdentifier::kSendToScripts, "bool");
MessageIdentifier kOnApplicationPause("OnApplicationPause", MessageIdentifier::kSendToScripts, "bool");
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnCollisionEnter("OnCollisionEnter",
                                    MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                    "Collision");
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D",
                                      MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                      "Collision2D");
MessageIdentifier kOnCollisionExit("OnCollisionExit",
                                   MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                   "Collision");
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D",
                                     MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                     "Collision2D");
MessageIdentifier kOnCollisionStay("OnCollisionStay",
                                   MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                   "Collision");
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D",
                                     MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                     "Collision2D");
MessageIdentifier kOnCompositeColliderAdded("OnCompositeColliderAdded", MessageIdentifier::kNoOptions);
MessageIdentifier kOnCompositeColliderRemoved("OnCompositeColliderRemoved", MessageIdentifier::kNoOptions);
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnCullSceneChanged("OnCullSceneChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", MessageIdentifier::kNoOptions, "Component");
MessageIdentifier kOnDidDeleteMotion("OnDidDeleteMotion", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", MessageIdentifier::kNoOptions, "Mesh");
MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyOverrideClip("OnDidModifyOverrideClip", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", MessageIdentifier::kNoOptions, "Component");
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange",
                                       MessageIdentifier::kUseNotificationManager |
                                           MessageIdentifier::kDontSendToDisabled,
                                       "Vector3f");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageIdentifier::kSendToScripts,
                                                  "int", "NetworkDisconnection");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts, "int",
                                            "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts, "int",
                                     "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageIdentifier::kSendToScripts,
                                                   "int", "NetworkConnectionError");
MessageIdentifier kOnGridDimensionsChanged("OnGridDimensionsChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnJointBreak("OnJointBreak", MessageIdentifier::kSendToScripts, "float");
MessageIdentifier kOnJointBreak2D("OnJointBreak2D", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnLayersChanged("OnLayersChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kSendToScripts, "int");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kSendToScripts, "int",
                                       "MasterServerEvent");
MessageIdentifier kOnMeshFilterChanged("OnMeshFilterChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnParticleCollision("OnParticleCollision", MessageIdentifier::kSendToScripts, "GameObject");
MessageIdentifier kOnParticleSystemStopped("OnParticleSystemStopped", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnParticleTrigger("OnParticleTrigger", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts, "int", "NetworkPlayer");
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts, "int",
                                        "NetworkPlayer");
MessageIdentifier kOnPostRender("OnPostRender",
                                MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPreCull("OnPreCull", MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPreRender("OnPreRender",
                               MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kSendToScripts);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange",
                                                   MessageIdentifier::kSendToScripts);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts, "int",
                                       "NetworkPlayer");
MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D", MessageIdentifier::kNoOptions, "Polygon2D");
MessageIdentifier kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", MessageIdentifier::kNoOptions);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", MessageIdentifier::kSendToScripts, "int",
                                    "TerrainChangedFlags");
MessageIdentifier kOnTilemapChanged("OnTilemapChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", MessageIdentifier::kSendToScripts, "Collider");
MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTriggerExit("OnTriggerExit", MessageIdentifier::kSendToScripts, "Collider");
MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTriggerStay("OnTriggerStay",
                                 MessageIdentifier::kUseNotificationManager | MessageIdentifier::kSendToScripts,
                                 "Collider");
MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kUseNotificationManager |
                                                                MessageIdentifier::kDontSendToDisabled |
                                                                MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTilemapTileChanged("kOnTilemapTileChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnTilemapTilePreChange("kOnTilemapTilePreChange", MessageIdentifier::kNoOptions);
