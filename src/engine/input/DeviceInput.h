#pragma once

#include "engine/input/InputBackend.h"

#include <memory>
#include <string>

namespace nc {

// The input of the device the game runs on: SDL's events on the desktop;
// in a browser SDL's events plus the page's motion sensor and vibration.
// Null (and the reason in `error`) when there is none.
std::unique_ptr<InputBackend> createDeviceInput(std::string& error);

} // namespace nc
