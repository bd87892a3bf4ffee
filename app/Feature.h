#pragma once

#include <functional>
#include <vector>

class DXAppDelegate;

/// Joins one feature to the application. Each file of `wiring/` defines one, and nothing else has to list it:
///
///     static const Feature feature(Feature::Order::Sidebar, [](DXAppDelegate& app) { ... });
class Feature {
public:
    /// Features are wired in this order, so each can `find` those before it.
    enum class Order {
        Models, ///< What must be loaded before any view is made.
        Libraries,
        Sidebar,
        Browser,
        Views,
        Players,
        Metadata,
        Annotations,
        Import,
        Interchange,
        Workflows,
        Sharing,
    };

    using Wiring = std::function<void(DXAppDelegate&)>;

    Feature(Order order, Wiring wiring);

    static void wireAll(DXAppDelegate& app);
};
