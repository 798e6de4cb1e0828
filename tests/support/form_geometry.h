#pragma once

#include <QRect>
#include <QString>

namespace test_support {

// Where the widget `name` of a form sits on its page, with the offsets of the widgets that
// hold it added, so that a test clicks where the form puts a control rather than where it
// once was. Ends the test program when the form has no such widget.
QRect widget_rect_in_form(const QString &form_path, const QString &name);

} // namespace test_support
