#pragma once

// The round user picture of the login page, the top bar and the user-information editor.
// GUI thread (it paints).

#include <QImage>
#include <QPixmap>

// The picture fitted into a square of nSide pixels, keeping its proportions, and clipped
// to the ellipse inscribed in the fitted size (a wide picture gives an oval); the rest is
// transparent.
QPixmap RoundPicture(const QImage& picture, int nSide);
