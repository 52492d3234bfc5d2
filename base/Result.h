// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace shoprank {

// Why something could not be done, in words a person can act on. Never empty: a failure whose cause
// was not told still says that much.
class Failure {
public:
    explicit Failure(QString reason) : m_reason(std::move(reason)) {
        if (m_reason.trimmed().isEmpty())
            m_reason = QStringLiteral("an unknown error (nothing more was told)");
    }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

inline Failure Fail(QString reason) {
    return Failure(std::move(reason));
}

// What a routine that can fail gives back: its value, or the reason it has none. Every routine of
// ShopRank that can fail returns one of these, so a caller always has a reason to show.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::in_place_index<0>, std::move(value)) {} // NOLINT: implicit by design
    Result(Failure failure) : m_value(std::in_place_index<1>, std::move(failure)) {} // NOLINT: implicit

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_value); }
    const T &value() const & { return std::get<0>(m_value); }
    T &&value() && { return std::get<0>(std::move(m_value)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }

    // Only when !ok().
    const QString &reason() const { return std::get<1>(m_value).reason(); }
    const Failure &failure() const { return std::get<1>(m_value); }

    T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Failure> m_value;
};

// A routine that gives nothing back but may fail.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) {} // NOLINT: implicit by design

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    const QString &reason() const { return m_failure.reason(); }
    const Failure &failure() const { return m_failure; }

private:
    Failure m_failure{QStringLiteral("-")};
    bool m_failed = false;
};

using Done = Result<void>;

} // namespace shoprank
