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
});
