#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

// The point temperature of a thermal channel as the cell's mouse thread
// uses it: the point to measure, the label in which the overlay prints the
// value, and the query. Called on the mouse thread while it holds the tree
// lock and has found the channel still in the tree; the label may also be
// emptied from the GUI thread. The query, which waits on the camera, runs
// after the lock is let go.
class IPointTemperature {
public:
    virtual ~IPointTemperature() = default;

    // The command link for temperatures is open (the thread may start).
    virtual bool HasTemperatureLink() const = 0;
    // The stream is open and point queries are on.
    virtual bool PointQueriesOn() const = 0;
    // The decoded video size; empty until known.
    virtual QSize VideoSize() const = 0;
    virtual void SetQueryPoint(QPoint videoPoint) = 0;
    // Label rectangle in video-surface coordinates; empty hides the label.
    virtual void SetTempLabel(const QRect& label) = 0;
    // The query that sends the point and reads its temperature for the
    // overlay, to run once the tree lock is let go; the channel stays alive
    // until it ran or was dropped.
    virtual std::function<void()> DeferPointQuery() = 0;
};
