// The window font and the Chinese faces it needs.
#pragma once

#include <QFont>

namespace orvikal::ui {

class MessageService;

// The window font: "宋体" at 12 pixels. The family is mapped to installed CJK
// faces by InstallFontSubstitutions. Where the Ming face has built-in
// bitmaps for the device size (12 pixels, or 15 at 125 %) they are used,
// without anti-aliasing; at any other device pixel ratio the outlines are
// anti-aliased. The one-argument form is for a given ratio, the other for the
// highest ratio of the screens.
QFont WindowFont(qreal devicePixelRatio);
QFont WindowFont();
void InstallFontSubstitutions();
// True when one of the faces "宋体" maps to is installed; Qt 6.4 can crash
// drawing Chinese with no CJK face at all.
bool HasCjkFace();
// Tells the user once, in a warning box, which package brings the Chinese
// face, when HasCjkFace() is false.
void WarnWhenNoChineseFace(MessageService& messages);

}  // namespace orvikal::ui
