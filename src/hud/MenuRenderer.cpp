#include "hud/MenuRenderer.h"

namespace nc {

void MenuRenderer::initMiniMap() { miniMapReady = true; }

} // namespace nc
