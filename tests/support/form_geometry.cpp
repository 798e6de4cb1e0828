/*
 * Reads a form's XML once from top to bottom, keeping a stack of the widgets whose tags are still
 * open, and returns as soon as the wanted widget's geometry is known. Each stack entry carries its
 * parent's offset on the page, taken when the widget opens, so a parent's geometry has to stand
 * before its children in the form.
 */
#include "tests/support/form_geometry.h"

#include "tests/support/test_support.h"

#include <QVector>
#include <QXmlStreamReader>

namespace test_support {

namespace {

// Reads the <rect> inside the current <property name="geometry">, up to its end tag.
QRect read_rect(QXmlStreamReader &xml) {
    QRect rect;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("property")) {
            break;
        }
        // The rect element holds only child elements, so reading it as text would fail; the loop
        // steps into it instead.
        if (!xml.isStartElement() || xml.name() == QLatin1String("rect")) {
            continue;
        }
        // Copied first, because readElementText() moves the reader on.
        const QString field = xml.name().toString();
        const int value = xml.readElementText().toInt();
        if (field == QLatin1String("x")) {
            // Moving keeps the size, so the fields may come in any order; setLeft() would change
            // the width.
            rect.moveLeft(value);
        } else if (field == QLatin1String("y")) {
            rect.moveTop(value);
        } else if (field == QLatin1String("width")) {
            rect.setWidth(value);
        } else if (field == QLatin1String("height")) {
            rect.setHeight(value);
        }
    }
    return rect;
}

} // namespace

QRect widget_rect_in_form(const QString &form_path, const QString &name) {
    struct OpenWidget {
        QString name;
        QPoint origin; // of the widget's parent, on the page
        QRect rect;    // in the parent
        int depth;
    };
    QVector<OpenWidget> open;
    QXmlStreamReader xml(read_file(form_path));
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("widget")) {
                // The top-level widget is the page itself: its own geometry is no offset.
                QPoint origin;
                if (open.size() > 1) {
                    // A button at (10, 20) in a frame at (100, 50) that lies directly on the page
                    // gets origin (100, 50) and ends up at (110, 70).
                    origin = open.last().origin + open.last().rect.topLeft();
                }
                open.push_back(
                    {xml.attributes().value(QLatin1String("name")).toString(), origin, {}, depth});
            } else if (xml.name() == QLatin1String("property") && !open.isEmpty() &&
                       open.last().depth == depth - 1 &&
                       xml.attributes().value(QLatin1String("name")) == QLatin1String("geometry")) {
                // Only a property directly inside the innermost open widget gets here; one that
                // belongs to a nested layout lies deeper and is passed over.
                open.last().rect = read_rect(xml);
                --depth; // read_rect consumed the property's end tag
                if (open.last().name == name && open.size() > 1) {
                    return open.last().rect.translated(open.last().origin);
                }
            }
        } else if (xml.isEndElement()) {
            if (!open.isEmpty() && open.last().depth == depth) {
                open.pop_back();
            }
            --depth;
        }
    }
    // A form that cannot be read or parsed ends here too, since the reader then reports its end
    // early.
    qFatal("%s has no widget '%s' with a geometry", qPrintable(form_path), qPrintable(name));
}

} // namespace test_support
