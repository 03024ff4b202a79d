import { describe, expect, it } from 'vitest';
import { comparePolish, comparePolishBase, polishLower } from './polishText';

describe('Polish text rules', () => {
  it('lower-cases and sorts the Polish way', () => {
    expect(polishLower('ŻÓŁW')).toBe('żółw');
    expect(['Żaba', 'Zebra', 'Łoś', 'Lis', 'Ćma', 'Cebula'].sort(comparePolish)).toEqual([
      'Cebula',
      'Ćma',
      'Lis',
      'Łoś',
      'Zebra',
      'Żaba',
    ]);
  });

  it('lower-cases every text as the Polish locale does', () => {
    const samples = ['ĄĆĘŁŃÓŚŹŻ', 'Zażółć GĘŚLĄ JAŹŃ', 'İstanbul IJ', 'ΟΔΥΣΣΕΥΣ', 'Straße ẞ', 'ǅ Ǆ', ''];
    for (const text of samples) expect(polishLower(text)).toBe(text.toLocaleLowerCase('pl'));
  });

  it('compares without regard to letter case or foreign accents, keeping the Polish letters apart', () => {
    expect(comparePolishBase('ŻÓŁW', 'żółw')).toBe(0);
    expect(comparePolishBase('Café', 'cafe')).toBe(0);
    expect(comparePolishBase('żółw', 'zolw')).not.toBe(0);
    expect(comparePolishBase('Kawa', 'Herbata')).toBeGreaterThan(0);
  });

  it('lower-cases every code point as the Polish locale does', () => {
    // Compared in runs of code points apart by spaces (the same text to both mappings); a
    // differing run is then looked at one code point at a time.
    const differing: string[] = [];
    const RUN = 4096;
    for (let start = 0; start <= 0x10ffff; start += RUN) {
      const points: number[] = [];
      for (let cp = start; cp < Math.min(start + RUN, 0x110000); cp++) if (cp < 0xd800 || cp > 0xdfff) points.push(cp);
      const text = points.map((cp) => String.fromCodePoint(cp)).join(' ');
      if (polishLower(text) === text.toLocaleLowerCase('pl')) continue;
      for (const cp of points) {
        const one = String.fromCodePoint(cp);
        if (polishLower(one) !== one.toLocaleLowerCase('pl')) differing.push(cp.toString(16));
      }
    }
    expect(differing).toEqual([]);
  });
});
