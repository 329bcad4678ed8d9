// What the parts of a batch document's code share: the save's steps
// (tests stop a save at each), the signs of return lines, refusals of a
// checkout, and a change run with its errors turned into refusals.
#pragma once

#include "documents/batchdoc.h"
#include "platform/dberror.h"
#include "platform/errors.h"

#include <exception>

namespace batchdoc::detail {

// Tells the save hook the save reached s.
void step(SaveStep s);

// A magnitude with the sign a line of the mode carries: returns negative.
double signedFor(bool returning, double x);
qint64 signedFor(bool returning, qint64 x);

Checkout checkoutRefusal(const QString &message, addline::Result::Box box = addline::Result::Box::Info);
Checkout failCheckout(const QString &m, addline::Result::Box b);

// Runs a change; a database or conversion error becomes an Error refusal.
template <typename R, typename F>
R guardedRun(F fn, R (*fail)(const QString &, addline::Result::Box)) {
  try {
    return fn();
  } catch (const Error &e) {
    return fail(e.message(), addline::Result::Box::Error);
  } catch (const std::exception &e) {
    return fail(dberror::failure({}, e), addline::Result::Box::Error);
  }
}

} // namespace batchdoc::detail
