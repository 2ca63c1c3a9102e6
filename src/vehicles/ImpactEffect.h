#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class ParticleSystem;
struct Collision;

// The player's car answering a knock (an opponent, a barrier, scenery): a
// spray of sparks and a glow at the point of contact, and a short flash that
// the race camera shows, all as strong as the knock was hard. Road and
// ground contacts are no knock. Visual only: it reads the contact and never
// changes it.
class ImpactEffect : public Component {
public:
    // World-space burst systems on objects of their own, moved to the contact.
    ParticleSystem* sparks = nullptr;
    ParticleSystem* glow = nullptr;

    // Closing speeds (m/s) below MIN_IMPACT raise nothing; FULL_IMPACT and
    // above give the strongest answer.
    static constexpr float MIN_IMPACT = 1.5f;
    static constexpr float FULL_IMPACT = 16.0f;
    static constexpr int MIN_SPARKS = 8;
    static constexpr int MAX_SPARKS = 90;
    // Seconds a flash takes to fade; its brightness follows the knock.
    static constexpr float FLASH_TIME = 0.3f;
    static constexpr float MIN_GLOW_SIZE = 1.2f, MAX_GLOW_SIZE = 4.5f;

    // How fast the two sides closed along the contact's normal (m/s); the
    // whole relative speed when the contact has no point.
    static float closingSpeed(const Collision& collision);
    // 0 below MIN_IMPACT, rising to 1 at FULL_IMPACT.
    static float severity(float closingSpeed);
    static int sparkCount(float severity);

    // How bright the flash is now, 0..1.
    float flash() const;
    // The severity of the last knock and how many knocks there were.
    float lastSeverity() const { return lastSeverity_; }
    int knocks() const { return knocks_; }

    // Fires the answer to a knock of this severity at a world point, the
    // sparks thrown along `away` (out of the contact).
    void knock(const Vec3& point, const Vec3& away, float severity);

    void onCollisionEnter(const Collision& collision) override;
    void update() override;

private:
    bool isPlayersCar() const;

    float flashPeak_ = 0;
    float flashAge_ = 0;
    float lastSeverity_ = 0;
    int knocks_ = 0;
};

} // namespace nc
