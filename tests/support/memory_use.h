#pragma once

#include <QtGlobal>

#include <functional>

namespace test_support {

// How far this process's resident memory rose above where it stood at the call while `work`
// ran, at its highest, in bytes: the kernel's peak is reset first and read after. -1 when the
// kernel does not tell.
qint64 peak_memory_rise(const std::function<void()> &work);

} // namespace test_support
