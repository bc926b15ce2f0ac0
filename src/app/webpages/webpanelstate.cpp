/*
 * Takes the panel's width from CannotWatchState::columnWidth, so both share one rule.
 */
#include "webpages/webpanelstate.h"

#include "players/cannotwatchstate.h"

double WebPanelState::panelWidth(double screenWidth) { return CannotWatchState::columnWidth(screenWidth); }
