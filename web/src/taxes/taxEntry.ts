// A taxed income's tax side: the gross amount and the rate from which tax is set aside.
import type { TaxEntry } from '../foundation/records';

import { readStoredNumber } from '../foundation/storedNumber';

/** Tax to set aside: gross × rate / 100, never cut to two decimals. */
export function taxToSetAside(gross: number, rate: number): number {
  return gross * (rate / 100);
}

/** What counts as income once the tax is set aside. */
export function netOfTax(gross: number, rate: number): number {
  return gross - taxToSetAside(gross, rate);
}

/**
 * A tax entry's gross and rate read as numbers; null when either is no finite number. Imported
 * or hand-edited data may carry such figures; sums skip the entry rather than turn into NaN,
 * while lists still show it.
 */
export function taxFigures(tax: Pick<TaxEntry, 'gross' | 'rate'>): { gross: number; rate: number } | null {
  const gross = readStoredNumber(tax.gross);
  const rate = readStoredNumber(tax.rate);
  return Number.isFinite(gross) && Number.isFinite(rate) ? { gross, rate } : null;
}

/** A rate in its shortest number text ("23", "8.5"); a broken rate reads as 0. */
export function rateText(rate: unknown): string {
  const value = readStoredNumber(rate);
  return Number.isFinite(value) ? String(value) : '0';
}
