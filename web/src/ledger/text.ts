// Polish text comparisons shared by the ledger rules.
import { polishLower } from '../tags/tagModel';

export const plLower = polishLower;

const baseCollator = new Intl.Collator('pl', { sensitivity: 'base' });

/** Polish collation ignoring letter case and accents. */
export function comparePlBase(a: string, b: string): number {
  return baseCollator.compare(a, b);
}
