import { describe, expect, it } from 'vitest';
import {
  TAX_RATE_PRESET_VALUES,
  isPresetRate,
  rateFieldText,
  taxRatePresetMenuItems,
} from './taxRatePresets';

describe('tax rate presets', () => {
  it('offers the menu items in table order with their group as section', () => {
    const items = taxRatePresetMenuItems();
    expect(items.map((i) => [i.section, i.key, i.text])).toEqual([
      ['VAT', 23, '23% – stawka podstawowa'],
      ['VAT', 8, '8% – usługi/towary obniżone (np. remonty, budownictwo mieszk.)'],
      ['VAT', 5, '5% – żywność, książki, smoczki, nośniki'],
      ['VAT', 0, '0% – eksport, WDT'],
      ['PIT / inne', 12, '12% – PIT do 120 000 zł'],
      ['PIT / inne', 32, '32% – PIT (tylko nadwyżka powyżej 120 000 zł)'],
      ['PIT / inne', 19, '19% – podatek liniowy'],
      ['PIT / inne', 4, '4% – danina solidarnościowa (powyżej 1 mln zł)'],
    ]);
    // En dash, not a hyphen; plain spaces in "120 000".
    expect(items[0].text.charCodeAt(4)).toBe(0x2013);
    expect(items[4].text).toContain('120\u0020000');
  });

  it('knows the preset values and writes a picked rate as plain text', () => {
    expect(TAX_RATE_PRESET_VALUES).toEqual([23, 8, 5, 0, 12, 32, 19, 4]);
    expect(isPresetRate(0)).toBe(true);
    expect(isPresetRate(7.5)).toBe(false);
    expect(rateFieldText(19)).toBe('19');
    expect(rateFieldText(0)).toBe('0');
  });
});
