#pragma once
// The asset that holds a block of text or bytes read from a serialized file. Any byte survives,
// NUL included. Base of the script asset and of the shader program asset, which reuse its
// storage and its transfers.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/EngineString.h"

class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset)
  public:
    static constexpr PersistentTypeID kClassID = 49;

    // The text lives under the string label whatever the object's label.
    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override = default;
    DECLARE_TRANSFER_FIELDS();

    const EngineString& GetScriptText() const { return m_Script; }
    void SetScriptText(const EngineString& text) { m_Script = text; }
    // A string member of the derived asset (the script's class name); empty here.
    virtual const EngineString& GetScriptClassName() const;

  private:
    template <typename Transfer> friend void TransferTextAssetLayout(TextAsset& asset, Transfer& transfer);

    EngineString m_Script;
};
