import { describe, expect, it } from 'vitest';
import {
  MAX_PARENTHESES_DEPTH,
  evaluateAmountExpression,
  formatMoney,
  isUsableAmount,
  parsePlainAmount,
  roundMoney,
  type AmountEvaluation,
} from './amounts';

const ok = (value: number): AmountEvaluation => ({ valid: true, value });
const bad = (reason: string) => ({ valid: false, reason });

describe('evaluateAmountExpression', () => {
  it.each([
    ['', bad('empty')],
    ['   ', bad('empty')],
    ['\u00a0\u2028\ufeff\u3000', bad('empty')],
    ['12,50', ok(12.5)],
    ['12.50', ok(12.5)],
    [',5', ok(0.5)],
    ['5.', ok(5)],
    ['2+3*4', ok(14)],
    ['(2+3)*4', ok(20)],
    ['10-2-3', ok(5)],
    ['8/2/2', ok(2)],
    ['-3*2', ok(-6)],
    ['2*-3', ok(-6)],
    ['2--3', ok(5)],
    ['+-+5', ok(-5)],
    [' 1 + 2 ', ok(3)],
    ['\t12,50\u00a0+ 7,30\n', ok(19.8)],
    ['3*4,99', ok(14.97)],
    ['1 000', bad('invalid')],
    ['1.000,50', bad('invalid')],
    ['2(3)', bad('invalid')],
    ['5)', bad('invalid')],
    ['10%', bad('invalid')],
    ['2^3', bad('invalid')],
    ['\u22125', bad('invalid')],
    ['\u20135', bad('invalid')],
    ['1e3', ok(1000)],
    ['2E-1', ok(0.2)],
    ['2e', bad('invalid')],
    ['1e309', bad('notFinite')],
    ['1e308*10', bad('notFinite')],
    ['1e308+1e308', bad('notFinite')],
    ['-1e308-1e308', bad('notFinite')],
    ['5/0', bad('divisionByZero')],
    ['0/0', bad('divisionByZero')],
    ['5/(2-2)', bad('divisionByZero')],
    ['5/-0', bad('divisionByZero')],
    ['5/0+1', bad('divisionByZero')],
    ['5/', bad('invalid')],
    ['5/x', bad('invalid')],
    ['5/(', bad('invalid')],
    ['5*', bad('invalid')],
    ['(5/0', bad('invalid')],
    ['(5/0)', bad('divisionByZero')],
    ['(1e309)', bad('notFinite')],
    ['(1e309', bad('invalid')],
    ['0', ok(0)],
    ['0,00', ok(0)],
    ['2-2', ok(0)],
    ['1,5,5', bad('invalid')],
    ['1 .5', bad('invalid')],
    ['((((1))))', ok(1)],
    ['-(-(2))', ok(2)],
  ])('%j', (text, expected) => {
    expect(evaluateAmountExpression(text)).toEqual(expected);
  });

  it('keeps the sign of a negated zero', () => {
    const r = evaluateAmountExpression('-0');
    expect(r.valid && Object.is(r.value, -0)).toBe(true);
  });

  it('reads nesting up to the limit and refuses deeper nesting as invalid', () => {
    const nest = (n: number) => '('.repeat(n) + '7' + ')'.repeat(n);
    expect(evaluateAmountExpression(nest(MAX_PARENTHESES_DEPTH))).toEqual(ok(7));
    expect(evaluateAmountExpression(nest(MAX_PARENTHESES_DEPTH + 1))).toEqual(bad('invalid'));
  });

  it.each([
    ['100k nested parentheses', '('.repeat(100_000) + '1' + ')'.repeat(100_000)],
    ['100k unclosed parentheses', '('.repeat(100_000)],
    ['100k signs before a number', '-'.repeat(100_000) + '1'],
    ['100k alternating signs and parentheses', '-('.repeat(100_000) + '1' + ')'.repeat(100_000)],
  ])('does not throw on %s', (_label, text) => {
    expect(() => evaluateAmountExpression(text)).not.toThrow();
  });

  it('reads a long run of signs as their product', () => {
    expect(evaluateAmountExpression('-'.repeat(100_000) + '1')).toEqual(ok(1));
    expect(evaluateAmountExpression('-'.repeat(100_001) + '1')).toEqual(ok(-1));
  });

  it('never throws and always answers with a well-formed result on random text', () => {
    // deterministic pseudo-random generator so a failure can be replayed
    let seed = 12345;
    const next = () => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed;
    };
    const alphabet = '0123456789+-*/(),.eE \t%^x\u00a0';
    const reasons = new Set(['empty', 'invalid', 'notFinite', 'divisionByZero']);
    for (let i = 0; i < 5000; i++) {
      const len = next() % 40;
      let text = '';
      for (let j = 0; j < len; j++) text += alphabet[next() % alphabet.length];
      const r = evaluateAmountExpression(text);
      if (r.valid) expect(Number.isFinite(r.value)).toBe(true);
      else expect(reasons.has(r.reason)).toBe(true);
    }
  });

  it('tolerates a non-text argument', () => {
    expect(evaluateAmountExpression(undefined as unknown as string)).toEqual(bad('empty'));
    expect(evaluateAmountExpression(12 as unknown as string)).toEqual(ok(12));
  });
});

describe('parsePlainAmount', () => {
  it.each([
    ['-12,5', ok(-12.5)],
    ['+3', ok(3)],
    [' 7 ', ok(7)],
    ['.5', ok(0.5)],
    ['5.', ok(5)],
    ['1e3', bad('invalid')],
    ['1+1', bad('invalid')],
    ['- 5', bad('invalid')],
    ['--5', bad('invalid')],
    ['1,000.5', bad('invalid')],
    ['', bad('empty')],
    ['9'.repeat(400), bad('notFinite')],
  ])('%j', (text, expected) => {
    expect(parsePlainAmount(text)).toEqual(expected);
  });
});

describe('isUsableAmount', () => {
  it.each([
    [ok(5), true],
    [ok(-5), true],
    [ok(0), false],
    [ok(-0), false],
    [{ valid: false, reason: 'invalid' } as AmountEvaluation, false],
  ])('%j → %s', (evaluation, usable) => {
    expect(isUsableAmount(evaluation)).toBe(usable);
  });
});

describe('roundMoney', () => {
  it.each([
    [0.1 + 0.2, 0.3],
    ['12.345', 12.35],
    [1.005, 1.01],
    [2.675, 2.68],
    [1.004999, 1],
    [-1.005, -1],
    [-0.125, -0.12],
    [-2.675, -2.67],
    [NaN, 0],
    [Infinity, 0],
    [-Infinity, 0],
    ['abc', 0],
    [undefined, 0],
    [12, 12],
    // whole numbers too large to scale by 100 stay as they are
    [1e307, 1e307],
    [-1e307, -1e307],
    [Number.MAX_VALUE, Number.MAX_VALUE],
    [3.4403869450371164e24, 3.4403869450371164e24],
    [2 ** 52 + 1, 2 ** 52 + 1],
  ])('%s → %s', (x, expected) => {
    expect(roundMoney(x)).toBe(expected);
  });

  it('gives a negative zero for -0.005, shown as 0.00 zł', () => {
    expect(Object.is(roundMoney(-0.005), -0)).toBe(true);
    expect(formatMoney(roundMoney(-0.005))).toBe('0.00 zł');
  });

  // Negative halves go towards zero, unlike rounding halves away from zero
  // (which is what toFixed and "round half up" on the magnitude would give).
  it.each([
    [-1.005, -1, -1.01],
    [-0.125, -0.12, -0.13],
    [-2.675, -2.67, -2.68],
    [-0.005, -0, -0.01],
  ])('rounds the negative half %s to %s, not %s', (x, towardsPositive, awayFromZero) => {
    // the same nudge and rounding mirrored onto the magnitude
    const awayRule = (v: number) => -roundMoney(-v);
    expect(awayRule(x)).toBe(awayFromZero);
    expect(roundMoney(x)).toBe(towardsPositive);
  });
});

describe('money text', () => {
  it.each([
    [12.5, '12.50 zł'],
    [-7.3, '-7.30 zł'],
    [1234567.891, '1234567.89 zł'],
    [0, '0.00 zł'],
    [1.005, '1.00 zł'], // the stored double lies just under the half
    [0.125, '0.13 zł'], // an exact half goes away from zero
    [-0.125, '-0.13 zł'],
    [-0.001, '0.00 zł'], // rounds to zero: no stray minus
    ['30', '30.00 zł'], // damaged stored figures never break a view
    [undefined, '0.00 zł'],
    [null, '0.00 zł'],
    ['abc', '0.00 zł'],
    [Number.NaN, '0.00 zł'],
  ])('formatMoney(%s) = %s', (value, text) => {
    expect(formatMoney(value)).toBe(text);
  });
});
