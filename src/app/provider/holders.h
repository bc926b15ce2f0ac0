#pragma once
// The app-wide state holders: one instance of each, made at its first lookup and kept until the
// process ends. QML sees each holder as a singleton of the same name, which is this instance.
class Holder;
class BottombarProvider;
class SearchProvider;
class SectionByTypeProvider;

class Holders {
public:
    static BottombarProvider *bottombar();
    static SearchProvider *search();
    static SectionByTypeProvider *sectionByType();

    // Deletes every holder made so far; the next lookup makes a fresh one. Tests use it to start
    // from initial state.
    static void reset();

private:
    template <class T>
    static T *lookup();
};
