#pragma once

// The fixed numbers of the wheel and tyre model (WheelSimulation.cpp), in one
// place. What a car's tyres and springs are like is set per wheel through
// WheelCollider (and by the game's car tuning); these are the limits and
// choices of the model itself, the same for every wheel.

namespace nc::physics::handling {

// Smallest wheel radius the model works with (m): the drive force is torque
// over radius, so a zero radius would make it infinite.
inline constexpr float MIN_WHEEL_RADIUS = 0.01f;

// A wheel in the air spins as a solid disc: inertia = 1/2 m r^2.
inline constexpr float WHEEL_DISC_INERTIA = 0.5f;
// Lightest wheel (kg) and smallest spin inertia (kg m^2) an airborne wheel
// is given, so that a massless wheel does not spin up without bound.
inline constexpr float MIN_WHEEL_MASS = 0.1f;
inline constexpr float MIN_SPIN_INERTIA = 0.01f;

// Share of the depth a bottomed-out suspension pushes the car back out per
// sub-step: enough to lift it off within a few steps without a bounce.
inline constexpr float BOTTOM_OUT_PUSH = 0.2f;

// Below this length the wheel's heading, laid onto the ground, is too close
// to the ground normal to use (a wheel meeting a wall), and the unprojected
// heading is taken instead.
inline constexpr float MIN_GROUND_HEADING = 0.5f;

// Sequential passes of the sideways grip solve: the wheels of one car share
// the sideways work instead of the first wheel taking all of it.
inline constexpr int SIDE_GRIP_PASSES = 3;

} // namespace nc::physics::handling
