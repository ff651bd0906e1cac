#pragma once
// A customer: queues behind the counter, walks up when its order is current,
// greets and shows the ordered pie, and once served celebrates and walks off.
#include <vector>

#include "engine/Components.h"
#include "engine/GameObject.h"

namespace dulcora {

class customer : public eng::Component {
public:
    enum customerSituation { idle = 0, walking = 1, hello = 2, success = 3, dead = 4 };

    customerSituation cSituation = idle;
    std::vector<eng::GameObject*> characterList;
    std::vector<eng::GameObject*> pieList;
    eng::GameObject* taskContainer = nullptr;
    eng::GameObject* speech = nullptr;
    eng::Animator* control = nullptr;
    eng::GameObject* cakeShadow = nullptr;

    int characterIndex = -1;  // which figure was chosen
    int orderIndex = -1;      // which pie it orders

    // How the queue is seen. The orders move a customer in its container's
    // frame: down a column 4 apart to the counter at height 0, and out along
    // -x. `body`, which holds everything drawn, places that on the shop floor
    // instead: from a side door `doorX` along the counter (in the container's
    // frame) to the counter and back out through the door. A customer at the
    // door or beyond it is out of sight, so its body is switched off.
    // With no body, or `doorX` 0, the customer is seen where it stands.
    eng::GameObject* body = nullptr;
    float doorX = 0;
    void stage();
    // Where the body stands along the counter for a place in the column
    // (`queue`, 0 at the counter) and a way walked out (`out`, 0 or more).
    float stageX(float queue, float out) const;

    void setCharacter(int characterIndex, int pieIndex);
    void walk();
    void makeIdle();
    void showSpeech();
    void hideSpeech();
    void makeHello();
    void makeSuccess(bool anotherReady);
    void customerDead();
    void kill();

    static const char* situationName(customerSituation s);

private:
    void send(const char* trigger);
};

}  // namespace dulcora
