#pragma once

#include <stdexcept>
#include <string>

// Raised while the window is being built; start-up ends with its message and no window.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
