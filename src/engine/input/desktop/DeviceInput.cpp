/*
 * Supplies SDL input as the desktop backend, passing creation failures through unchanged.
 */
#include "engine/input/DeviceInput.h"

#include "engine/input/SdlInput.h"

namespace nc {

std::unique_ptr<InputBackend> createDeviceInput(std::string& error) {
    return SdlInput::create(error);
}

} // namespace nc
