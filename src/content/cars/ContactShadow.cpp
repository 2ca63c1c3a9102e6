/*
 * Shows a car's blob shadow only while the current quality level has real shadows off, checking at
 * start and on each update.
 */
#include "content/cars/ContactShadow.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"

namespace nc::content {

bool ContactShadow::wanted() {
    return !QualitySettings::level(QualitySettings::qualityLevel()).shadows;
}

void ContactShadow::start() {
    update();
}

void ContactShadow::update() {
    if (blob && blob->enabled() != wanted()) blob->setEnabled(wanted());
}

} // namespace nc::content
