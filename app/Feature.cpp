/*
 * Gathers the wirings in a function-local map, which exists whenever a static Feature registers,
 * and runs them by Order.
 */
#include "app/Feature.h"

namespace {

std::multimap<Feature::Order, Feature::Wiring>& wirings()
{
    static std::multimap<Feature::Order, Feature::Wiring> all;
    return all;
}

} // namespace

Feature::Feature(Order order, Wiring wiring)
{
    wirings().emplace(order, std::move(wiring));
}

void Feature::wireAll(DXAppDelegate& app)
{
    for (const auto& [order, wire] : wirings())
        wire(app);
}
