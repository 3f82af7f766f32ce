#pragma once

#include "platform/Observable.h"

#include <QLineEdit>

namespace vl {

// Two-way binding of a text field and an observable text.
inline void bindText(QLineEdit* field, Observable<QString>& value) {
    field->setText(value.get());
    QObject::connect(field, &QLineEdit::textEdited, &value, [&value](const QString& t) { value.set(t); });
    QObject::connect(&value, &ObservableBase::changed, field, [field, &value] {
        if (field->text() != value.get()) field->setText(value.get());
    });
}

// Calls fn now and whenever one of the observables changes, for as long as
// `owner` lives.
template <typename Fn, typename... Obs> void watch(QObject* owner, Fn fn, Obs&... observables) {
    (QObject::connect(&observables, &ObservableBase::changed, owner, fn), ...);
}

} // namespace vl
