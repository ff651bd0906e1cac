#pragma once
// The painters behind the picture catalogue, one file per family of pictures.
#include <string>

#include "render/Art.h"

namespace render::art {

void paintCustomer(Pen& pen, const std::string& name, const Pose& pose);
void paintHand(Pen& pen, const std::string& name, const Pose& pose);
void paintIcon(Pen& pen, const std::string& name, const Pose& pose);
void paintProgress(Pen& pen, const std::string& name, const Pose& pose);
void paintCursor(Pen& pen, const std::string& name, const Pose& pose);
void paintClick(Pen& pen, const std::string& name, const Pose& pose);
// Whether a customer's figure still changes as its state's clock runs on.
bool customerMoves(const Pose& pose);
// The same for the click ring.
bool clickMoves(const Pose& pose);
// Size and hot spot of cursor pair n (1 to 8).
PictureInfo cursorHotSpot(int n);

}  // namespace render::art
