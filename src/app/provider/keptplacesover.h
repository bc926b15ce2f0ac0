#pragma once
// A holder of where the viewer stopped (continue-watching lists, a title's or its episodes' stop
// times) lays the places kept on this computer over what it holds: whenever it changes, before
// any observer hears of it (the holder's own connection is the first), and whenever a place is
// kept. `apply` lays them over the holder's data and answers whether anything changed; the
// holder then tells its observers again.
#include "provider/holder.h"
#include "utils/keptplaces.h"

template <class Apply>
void layKeptPlacesOver(Holder *holder, Apply apply) {
    const auto relay = [holder, apply] {
        if (apply()) holder->notifyListeners();
    };
    QObject::connect(holder, &Holder::changed, holder, relay);
    QObject::connect(&KeptPlaces::instance(), &KeptPlaces::changed, holder, relay);
}
