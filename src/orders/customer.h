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
