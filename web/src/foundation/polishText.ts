// Polish text comparisons: names are matched after Polish lower-casing and sorted by Polish
// collation.

/**
 * Names are compared after Polish lower-casing. Unicode's language-specific case rules cover
 * only Lithuanian, Turkish and Azeri, so for Polish it is the default lower-casing, which
 * WebKit does many times faster than the locale form (every tag of every entry is read so).
 */
export function polishLower(text: string): string {
  return text.toLowerCase();
}

const polishCollator = new Intl.Collator('pl');

/** Polish collation, for sorting names. */
export function comparePolish(a: string, b: string): number {
  return polishCollator.compare(a, b);
}

const baseCollator = new Intl.Collator('pl', { sensitivity: 'base' });

/** Polish collation ignoring letter case and accents. */
export function comparePolishBase(a: string, b: string): number {
  return baseCollator.compare(a, b);
}
