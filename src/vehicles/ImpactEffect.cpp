#include "vehicles/ImpactEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "race/Layers.h"
#include "vehicles/CarData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace nc {

namespace {

constexpr Vec3 UP{0, 1, 0};
// The glow sits over the contact, high enough to show over the car's roof.
constexpr float GLOW_LIFT = 1.3f;

} // namespace

float ImpactEffect::closingSpeed(const Collision& collision) {
    Vec3 v = collision.relativeVelocity;
    if (collision.contactCount() == 0) return glm::length(v);
    // The normal points toward this car: the other side closing in moves against it.
    Vec3 n = math::normalizeSafe(collision.getContact(0).normal);
    if (glm::length(n) < 0.5f) return glm::length(v);
    return std::fabs(glm::dot(v, n));
}

float ImpactEffect::severity(float closingSpeed) {
    if (!(closingSpeed >= MIN_IMPACT)) return 0.0f;
    return std::min((closingSpeed - MIN_IMPACT) / (FULL_IMPACT - MIN_IMPACT), 1.0f);
}

int ImpactEffect::sparkCount(float severity) {
    if (!(severity > 0)) return 0;
    float s = std::min(severity, 1.0f);
    return MIN_SPARKS + static_cast<int>(std::lround(s * (MAX_SPARKS - MIN_SPARKS)));
}

bool ImpactEffect::isPlayersCar() const {
    CarData* data = gameObject()->getComponent<CarData>();
    return data && data->playerController();
}

void ImpactEffect::knock(const Vec3& point, const Vec3& away, float s) {
    if (!(s > 0)) return;
    s = std::min(s, 1.0f);
    lastSeverity_ = s;
    ++knocks_;
    // A knock on a knock keeps the brighter flash.
    if (s >= flash()) {
        flashPeak_ = s;
        flashAge_ = 0;
    }
    // Three sprays, up and out to either side of the car: thrown along the
    // contact they would fly into the car's own body, and a knock at the
    // nose would be hidden from the chase camera behind it.
    if (sparks) {
        Vec3 side = math::normalizeSafe(glm::cross(UP, away));
        if (glm::length(side) < 0.5f) side = transform().right();
        const int total = sparkCount(s);
        const Vec3 sprays[3] = {UP + away * 0.4f, UP * 0.6f + side, UP * 0.6f - side};
        sparks->transform().setPosition(point);
        for (int k = 0; k < 3; ++k) {
            Vec3 dir = math::normalizeSafe(sprays[k]);
            sparks->transform().setRotation(
                math::lookRotation(dir, std::fabs(dir.y) > 0.95f ? transform().forward() : UP));
            sparks->emit(total / 3 + (k < total % 3 ? 1 : 0));
        }
    }
    if (glow) {
        glow->transform().setPosition(point + UP * GLOW_LIFT);
        glow->startSize = MIN_GLOW_SIZE + (MAX_GLOW_SIZE - MIN_GLOW_SIZE) * s;
        glow->emit(1);
    }
}

void ImpactEffect::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !isPlayersCar()) return;
    int layer = collision.gameObject->layer();
    if (layer == Layers::ROAD || layer == Layers::GROUND) return;
    float closing = closingSpeed(collision);
    float s = severity(closing);
    if (s <= 0) return;
    Vec3 point = transform().position();
    Vec3 away = -transform().forward();
    if (collision.contactCount() > 0) {
        point = collision.getContact(0).point;
        away = collision.getContact(0).normal;
    }
    Log::debug("Knock at " + std::to_string(closing) + " m/s against " + collision.gameObject->name() +
               " in frame " + std::to_string(Time::frameCount()) + ", " +
               std::to_string(collision.contactCount()) + " points");
    knock(point, away, s);
}

float ImpactEffect::flash() const {
    if (flashPeak_ <= 0 || flashAge_ >= FLASH_TIME) return 0.0f;
    return flashPeak_ * (1.0f - flashAge_ / FLASH_TIME);
}

void ImpactEffect::update() {
    if (flashPeak_ > 0) flashAge_ += Time::deltaTime();
}

} // namespace nc
