#pragma once
// The hand-over of full cakes: one delivery per order, even with two full cakes
// about; the second waits on the board until the next customer steps up.
namespace dulcora {

class Delivery {
public:
    // A cake is on its way to the counter for the current order.
    bool inFlight() const { return inFlight_; }
    void send() { inFlight_ = true; }
    // The next customer steps up: the next order can be handed a cake.
    void nextOrder() { inFlight_ = false; }

private:
    bool inFlight_ = false;
};

}  // namespace dulcora
