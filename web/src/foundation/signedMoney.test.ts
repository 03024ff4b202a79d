import { describe, expect, it } from 'vitest';
import { isNonNegativeMoney, signedMoneyText, type MoneySignPlace } from './signedMoney';

describe('signedMoneyText', () => {
  it.each<[unknown, MoneySignPlace, string]>([
    [12.5, 'plus', '+12.50 zł'],
    [0, 'plus', '+0.00 zł'],
    [-0.004, 'plus', '+0.00 zł'],
    [-0, 'plus', '+0.00 zł'],
    [-5, 'plus', '-5.00 zł'],
    [7.3, 'minus', '-7.30 zł'],
    [0, 'minus', '0.00 zł'],
    [0.004, 'minus', '0.00 zł'],
    [-2, 'minus', '+2.00 zł'],
    // A place that always writes the minus keeps it at zero; a lone expense does not (above).
    [0, 'minusAlways', '-0.00 zł'],
    [-0, 'minusAlways', '-0.00 zł'],
    [0.004, 'minusAlways', '-0.00 zł'],
    [NaN, 'minusAlways', '-0.00 zł'],
    [7.3, 'minusAlways', '-7.30 zł'],
    [-2, 'minusAlways', '+2.00 zł'],
    [0, 'balance', '+0.00 zł'],
    [-0.004, 'balance', '+0.00 zł'],
    [-0.005, 'balance', '-0.01 zł'],
    [-3, 'balance', '-3.00 zł'],
    [1.005, 'balance', '+1.00 zł'],
    [-0.004, 'own', '0.00 zł'],
    [-3.456, 'own', '-3.46 zł'],
    [3.456, 'own', '3.46 zł'],
    [NaN, 'plus', '+0.00 zł'],
    [Number.POSITIVE_INFINITY, 'minus', '0.00 zł'],
    // damaged stored figures: never a broken row
    ['30', 'minus', '-30.00 zł'],
    [undefined, 'plus', '+0.00 zł'],
    [null, 'minus', '0.00 zł'],
  ])('%s in a %s place is %j', (value, place, expected) => {
    expect(signedMoneyText(value, place)).toBe(expected);
  });

  it('never writes "-0.00 zł" or "+-0.00 zł" for values near zero outside a card\'s sums', () => {
    for (const value of [-0.0049, -0.001, -0, -Number.EPSILON, 0.0049]) {
      for (const place of ['plus', 'minus', 'balance', 'own'] as const) {
        const text = signedMoneyText(value, place);
        expect(text).not.toBe('-0.00 zł');
        expect(text).not.toContain('+-');
      }
    }
  });

  it('colours a balance that shows as zero as non-negative', () => {
    expect(isNonNegativeMoney(-0.004)).toBe(true);
    expect(isNonNegativeMoney(-0.01)).toBe(false);
    expect(isNonNegativeMoney(0)).toBe(true);
  });
});
