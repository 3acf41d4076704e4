#pragma once
// The keyboard's notifications reach the one `KeyboardDelegate`: the application controller
// observes the default notification center's did-show, will-hide and did-change-frame
// notifications (those the event file's keyboard lines post) and the fields' end of editing from
// its launch until it goes away.
// Main thread.

// Adds the observers once; a second call does nothing.
void VorunObserveKeyboardNotifications();
// Removes them; without them nothing happens.
void VorunStopObservingKeyboardNotifications();
