// A taxed income's tax side: the gross amount and the rate from which tax is set aside.

export interface TaxEntry {
  /** Clock time T in milliseconds at creation. */
  id: number;
  /** Gross amount in złoty; never negative once normalised. */
  gross: number;
  /** Rate in percent. */
  rate: number;
  /** Description exactly as typed; may be empty. */
  desc: string;
  /** Booking date, "YYYY-MM-DD". */
  date: string;
  /** Local day of creation, "YYYY-MM-DD". */
  addedDate: string;
  /** Id (T + 1) of the pair's income entry. */
  linkedTxId: number;
}

/** Tax to set aside: gross × rate / 100, never cut to two decimals. */
export function taxToSetAside(gross: number, rate: number): number {
  return gross * (rate / 100);
}

/** What counts as income once the tax is set aside. */
export function netOfTax(gross: number, rate: number): number {
  return gross - taxToSetAside(gross, rate);
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/**
 * Imported data may carry a rate or gross that is no finite number; such an entry must not
 * turn every sum it joins into NaN, so sums skip it while lists still show it.
 */
export function hasFiniteTaxFigures(tax: Pick<TaxEntry, 'gross' | 'rate'>): boolean {
  return isFiniteNumber(tax.gross) && isFiniteNumber(tax.rate);
}

/** A rate in its shortest number text ("23", "8.5"); a broken rate reads as 0. */
export function rateText(rate: number): string {
  return isFiniteNumber(rate) ? String(rate) : '0';
}
