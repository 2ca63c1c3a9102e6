/*
 * Speeds up and stops the particle systems in start(), then activate() rewinds them and plays all
 * but ray, provided holyBlast exists and has stopped, since it alone decides whether a burst is
 * over.
 */
#include "vehicles/LightBlastController.h"

#include "engine/render/ParticleSystem.h"

namespace nc {

void LightBlastController::start() {
    for (ParticleSystem* p : {holyBlast, glow, ray, sparkles, ring}) {
        if (!p) continue;
        p->playbackSpeed = PLAYBACK_SPEED;
        p->stop();
    }
}

void LightBlastController::activate() {
    if (!holyBlast || !holyBlast->isStopped()) return;
    for (ParticleSystem* p : {holyBlast, glow, ray, sparkles, ring})
        if (p) p->rewind();
    holyBlast->play();
    if (glow) glow->play();
    if (ray) ray->stop();
    if (sparkles) sparkles->play();
    if (ring) ring->play();
}

} // namespace nc
