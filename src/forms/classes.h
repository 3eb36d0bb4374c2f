// The roots of the form library: objects, owned components, notify events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// Every handler takes the object that raised the event and returns nothing.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object owned by another one; an owner deletes what it owns, the
// newest first. Deleting a component takes it out of its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }

    // The owned component called `name`, or null.
    TComponent* FindComponent(std::string_view name) const;

private:
    std::string name_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};
