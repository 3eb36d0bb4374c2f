#include "extended_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// An unsigned integer of any size, 32 bits a limb, lowest first: just what
// the conversion needs.
class BigNumber {
public:
    explicit BigNumber(std::uint32_t value = 0) {
        if (value != 0) limbs_.push_back(value);
    }

    bool IsZero() const { return limbs_.empty(); }
    std::int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        const std::uint32_t top = limbs_.back();
        int bits = 0;
        while (bits < 32 && (top >> bits) != 0) ++bits;
        return static_cast<std::int64_t>(limbs_.size() - 1) * 32 + bits;
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void ShiftLeft(std::int64_t bits) {
        if (limbs_.empty() || bits <= 0) return;
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        limbs_.insert(limbs_.begin(), whole, 0);
        if (part == 0) return;
        std::uint32_t carry = 0;
        for (std::size_t i = whole; i < limbs_.size(); ++i) {
            const std::uint32_t limb = limbs_[i];
            limbs_[i] = (limb << part) | carry;
            carry = limb >> (32 - part);
        }
        if (carry != 0) limbs_.push_back(carry);
    }

    // Bit `index`, 0 the lowest.
    bool Bit(std::int64_t index) const {
        const std::size_t limb = static_cast<std::size_t>(index / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
    }
    // Whether any bit below `index` is set.
    bool AnyBelow(std::int64_t index) const {
        for (std::int64_t i = 0; i < index; ++i)
            if (Bit(i)) return true;
        return false;
    }

    friend bool operator<(const BigNumber& a, const BigNumber& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
        return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(), b.limbs_.rend());
    }
    // `*this` less `other`, which is not larger.
    void Subtract(const BigNumber& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                      (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
            borrow = difference < 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// `number` × 10^exponent, exponent not negative.
BigNumber TimesPowerOfTen(BigNumber number, std::int64_t exponent) {
    for (; exponent >= 9; exponent -= 9) number.MultiplyAdd(1000000000, 0);
    for (; exponent > 0; --exponent) number.MultiplyAdd(10, 0);
    return number;
}

// digits ÷ 10^tens as a whole number of at least 66 bits × 2^exponent,
// with whether the division left a remainder.
struct Scaled {
    BigNumber whole;
    std::int64_t exponent = 0;
    bool remainder = false;
};

Scaled Divided(BigNumber digits, std::int64_t tens) {
    BigNumber divisor = TimesPowerOfTen(BigNumber(1), tens);
    // digits × 2^shift ÷ divisor lies in [2^66, 2^68): 68 quotient bits at
    // most. A negative shift moves the divisor instead.
    const std::int64_t shift = 67 + divisor.BitLength() - digits.BitLength();
    if (shift >= 0)
        digits.ShiftLeft(shift);
    else
        divisor.ShiftLeft(-shift);
    Scaled out;
    out.exponent = -shift;
    for (int i = 67; i >= 0; --i) {
        BigNumber part = divisor;
        part.ShiftLeft(i);
        const bool fits = !(digits < part);
        if (fits) digits.Subtract(part);
        out.whole.MultiplyAdd(2, fits ? 1 : 0);
    }
    out.remainder = !digits.IsZero();
    return out;
}

// The extended format's value: significand (top bit set) × 2^exponent.
struct Extended {
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
};

Extended RoundedTo64Bits(const Scaled& value) {
    const std::int64_t length = value.whole.BitLength();
    Extended x;
    if (length <= 64) {  // exact: a whole number of few digits
        for (std::int64_t i = length - 1; i >= 0; --i) x.significand = (x.significand << 1) | value.whole.Bit(i);
        x.significand <<= 64 - length;
        x.exponent = value.exponent - (64 - length);
        return x;
    }
    for (std::int64_t i = length - 1; i >= length - 64; --i) x.significand = (x.significand << 1) | value.whole.Bit(i);
    x.exponent = value.exponent + length - 64;
    const bool half = value.whole.Bit(length - 65);
    const bool below = value.remainder || value.whole.AnyBelow(length - 65);
    if (half && (below || (x.significand & 1))) {
        if (++x.significand == 0) {  // carried out of the top
            x.significand = std::uint64_t{1} << 63;
            ++x.exponent;
        }
    }
    return x;
}

// Rounded once more to a double, as storing the extended value does: to 53
// bits, fewer below the smallest normal double, infinite beyond the largest.
double RoundedToDouble(const Extended& x) {
    const std::int64_t top = x.exponent + 63;  // the value lies in [2^top, 2^(top+1))
    if (top > 1023) return std::numeric_limits<double>::infinity();
    const std::int64_t kept = top >= -1022 ? 53 : top + 1075;
    if (kept < 0) return 0.0;
    if (kept == 0)  // in [2^-1075, 2^-1074): above the half of the smallest subnormal or not
        return x.significand > (std::uint64_t{1} << 63) ? std::ldexp(1.0, -1074) : 0.0;
    const int dropped = static_cast<int>(64 - kept);
    std::uint64_t bits = x.significand >> dropped;
    const bool half = (x.significand >> (dropped - 1)) & 1;
    const bool below = (x.significand & ((std::uint64_t{1} << (dropped - 1)) - 1)) != 0;
    if (half && (below || (bits & 1))) ++bits;
    return std::ldexp(static_cast<double>(bits), static_cast<int>(x.exponent + dropped));
}

}  // namespace

double ToDoubleThroughExtended(const DecimalNumber& number) {
    // Past these the double is infinite or zero, as the extended value was.
    constexpr std::int64_t kLargest = 5000, kSmallest = -5000;
    std::string digits = std::string(number.integerDigits) + std::string(number.fractionDigits);
    const std::size_t first = digits.find_first_not_of('0');
    double magnitude = 0.0;
    if (first != std::string::npos) {
        const std::size_t last = digits.find_last_not_of('0');
        // value = DIGITS × 10^tens once the zeros around them are gone
        const std::int64_t tens = number.exponent - static_cast<std::int64_t>(number.fractionDigits.size()) +
                                  static_cast<std::int64_t>(digits.size() - 1 - last);
        const std::int64_t magnitudeExponent = tens + static_cast<std::int64_t>(last - first + 1);
        digits = digits.substr(first, last - first + 1);
        if (magnitudeExponent > kLargest) {
            magnitude = std::numeric_limits<double>::infinity();
        } else if (magnitudeExponent >= kSmallest) {
            BigNumber whole;
            for (char digit : digits) whole.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
            Scaled scaled;
            if (tens >= 0)
                scaled.whole = TimesPowerOfTen(whole, tens);
            else
                scaled = Divided(whole, -tens);
            magnitude = RoundedToDouble(RoundedTo64Bits(scaled));
        }
    }
    return number.negative ? -magnitude : magnitude;
}
