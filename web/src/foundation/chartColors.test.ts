import { describe, expect, it } from 'vitest';
import { chartColors } from './chartColors';

describe('chartColors', () => {
  it.each([
    ['purple', '#b695ff'],
    ['classic', '#22c55e'],
    ['unknown', '#22c55e'],
    [null, '#22c55e'],
  ])('theme %s: income %s, expense always red', (theme, income) => {
    expect(chartColors(theme)).toEqual({ income, expense: '#ef4444' });
  });
});
