#pragma once

namespace Utils {

// Loads the home's banners and sections of content type `index` (-1: Home, i: the type at i of
// the held type list) into the shared holders, from the top, and makes it the selected type when
// `select`. The browser layout's menu calls it for a choice; the history, to give the home back
// the type it was left on.
void loadHomeTab(int index, bool select);

}  // namespace Utils
