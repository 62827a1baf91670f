#pragma once
// One board of the menu set. The board is a 3D object placed around the
// menu camera; its buttons and texts are screen widgets, so they are shown
// only while the main camera faces the board (the camera's rotation within
// `showWithin` degrees of the board's), and hidden while it looks elsewhere.
#include "engine/core/behaviour.h"

namespace tamburo {

class MenuBoard : public Behaviour {
    TAMBURO_COMPONENT(MenuBoard)
public:
    Handle<Object> view{"view"};  // the board's widgets
    float showWithin = 10;        // degrees

    // Whether the main camera faces this board now.
    bool faced() const;

    void reflect(Reflector& r) override;

protected:
    void start() override { Refresh(); }
    void late_update() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace tamburo
