import { formatMoney } from './amounts';
import { readStoredNumber } from './storedNumber';

// Money text for places that carry a direction sign. A value that shows as 0.00 never gets a
// stray minus ("-0.00 zł", "+-0.00 zł"), and a value against its place's direction shows its
// true sign instead of a doubled one ("+-5.00 zł").

/**
 * - "plus": incomes, gross and net sums: "+" before the amount.
 * - "minus": a lone expense in a list (history rows, the PDF's tables): "-" before the amount;
 *   zero shows unsigned.
 * - "minusAlways": an expense or tax figure whose place always writes the minus (a card's sum of
 *   expenses or of tax, a tag's expenses, a tax row's tax to set aside): "-" before the amount,
 *   zero included ("-0.00 zł").
 * - "balance": "+" for zero and above, the value's own "-" below.
 * - "own": no sign of its own place; a negative value shows its "-".
 */
export type MoneySignPlace = 'plus' | 'minus' | 'minusAlways' | 'balance' | 'own';

/** True when the value shows as 0.00 (a value that is no finite number counts as zero). */
export function showsAsZeroMoney(value: number): boolean {
  return !Number.isFinite(value) || Math.abs(value).toFixed(2) === '0.00';
}

/** True when a balance place shows the value as non-negative (and in the positive colour). */
export function isNonNegativeMoney(value: number): boolean {
  return showsAsZeroMoney(value) || value > 0;
}

/** A damaged stored figure (numeric text, missing) shows as its number or as zero. */
export function signedMoneyText(stored: unknown, place: MoneySignPlace): string {
  const value = readStoredNumber(stored);
  if (showsAsZeroMoney(value)) {
    if (place === 'plus' || place === 'balance') return '+0.00 zł';
    return place === 'minusAlways' ? '-0.00 zł' : '0.00 zł';
  }
  const text = formatMoney(Math.abs(value));
  const negative = value < 0;
  switch (place) {
    case 'plus':
    case 'balance':
      return negative ? `-${text}` : `+${text}`;
    case 'minus':
    case 'minusAlways':
      return negative ? `+${text}` : `-${text}`;
    case 'own':
      return negative ? `-${text}` : text;
  }
}
