#pragma once

namespace nc {

class Scene;

// A service that the frame loop calls at fixed points: input, physics,
// rendering, audio. Each has a real and a headless implementation.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 1: poll input and window events.
    virtual void beginFrame() {}
    // Step 2, once per fixed step after the components' fixedUpdate: advance
    // the simulation by dt and deliver its events.
    virtual void physicsStep(float /*dt*/) {}
    // Step 4, after update: per-frame work such as audio mixing or agents.
    virtual void frameUpdate(float /*dt*/) {}
    // Step 6: draw the 3D scene and image effects.
    virtual void render() {}
    // Step 7: around the components' onGUI calls, then retained widgets.
    virtual void guiBegin() {}
    virtual void guiEnd() {}
    // Step 8: present the frame.
    virtual void endFrame() {}
    // A scene was unloaded (its objects are gone) / a scene was built.
    virtual void sceneUnloaded(Scene& /*scene*/) {}
    virtual void sceneLoaded(Scene& /*scene*/) {}
};

} // namespace nc
