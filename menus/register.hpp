#pragma once
namespace sf {
// Registers the menu component types.
void registerMenuComponents();
} // namespace sf
