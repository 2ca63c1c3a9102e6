#pragma once

namespace nc {

class CarData;

// Decides what a car does; CarData forwards the engine's steps to it while
// the race runs. Not a scene component.
class BaseCarController {
public:
    explicit BaseCarController(CarData* carData) : carData(carData) {}
    virtual ~BaseCarController() = default;

    CarData* getCarData() const { return carData; }

    virtual void fixedUpdate() = 0; // per physics step
    virtual void update() = 0;      // per rendered frame
    virtual bool isPlayer() = 0;

protected:
    CarData* carData;
};

} // namespace nc
