#pragma once
// One entry of the player's options menu.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct OptionItem final {
    // Shared so that an entry and its copies hold the same action: entries are equal only when
    // they hold the very same action, as two separately made actions cannot be compared.
    using Action = std::shared_ptr<const std::function<void()>>;
    static Action action(std::function<void()> f) {
        return std::make_shared<const std::function<void()>>(std::move(f));
    }
    static constexpr const char *kVideoCollectionIcon = "video_collection";

    Action onTap;
    QString iconData;  // icon name
    QString title;
    std::optional<QString> subtitle;

    void tap() const {
        if (onTap && *onTap) (*onTap)();
    }
    bool operator==(const OptionItem &) const = default;  // onTap compares by identity
    size_t hashCode() const;
    // "OptionItem(onTap: Action@0x..., iconData: ..., title: ..., subtitle: null)"
    QString toString() const;
};

inline size_t qHash(const OptionItem &item, size_t = 0) { return item.hashCode(); }
