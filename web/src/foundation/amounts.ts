// Reading amount text and turning money values into text.
// Money is a plain double of złoty; the readers never round and accept 0.

import { readStoredNumber } from './storedNumber';

export type AmountFailureReason = 'empty' | 'invalid' | 'notFinite' | 'divisionByZero';

export type AmountEvaluation =
  | { valid: true; value: number }
  | { valid: false; reason: AmountFailureReason };

// Deeper parentheses than any real amount needs are refused instead of
// exhausting the call stack.
export const MAX_PARENTHESES_DEPTH = 200;

const WHITESPACE = /\s/;
const NUMBER = /(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d+)?/y;

class ExpressionReader {
  pos = 0;
  reason: AmountFailureReason | null = null;
  private depth = 0;

  constructor(private readonly text: string) {}

  private skipWhitespace(): void {
    while (this.pos < this.text.length && WHITESPACE.test(this.text[this.pos])) this.pos++;
  }

  private peek(): string {
    this.skipWhitespace();
    return this.text[this.pos] ?? '';
  }

  atEnd(): boolean {
    this.skipWhitespace();
    return this.pos >= this.text.length;
  }

  expression(): number {
    let value = this.term();
    while (this.reason === null) {
      const op = this.peek();
      if (op !== '+' && op !== '-') break;
      this.pos++;
      const right = this.term();
      if (this.reason !== null) break;
      value = op === '+' ? value + right : value - right;
      if (!Number.isFinite(value)) this.reason = 'notFinite';
    }
    return value;
  }

  private term(): number {
    let value = this.factor();
    while (this.reason === null) {
      const op = this.peek();
      if (op !== '*' && op !== '/') break;
      this.pos++;
      const right = this.factor();
      if (this.reason !== null) break;
      if (op === '/' && right === 0) {
        this.reason = 'divisionByZero';
        return 0;
      }
      value = op === '*' ? value * right : value / right;
      if (!Number.isFinite(value)) this.reason = 'notFinite';
    }
    return value;
  }

  private factor(): number {
    // Signs are read in a loop rather than by recursion, so a long run of
    // them cannot overflow the stack.
    let negate = false;
    for (;;) {
      const c = this.peek();
      if (c === '+') this.pos++;
      else if (c === '-') {
        negate = !negate;
        this.pos++;
      } else break;
    }
    const value = this.primary();
    return negate ? -value : value;
  }

  private primary(): number {
    const c = this.peek();
    if (c === '(') {
      if (this.depth >= MAX_PARENTHESES_DEPTH) {
        this.reason = 'invalid';
        return 0;
      }
      this.pos++;
      this.depth++;
      const value = this.expression();
      this.depth--;
      if (this.peek() !== ')') {
        this.reason = 'invalid';
        return 0;
      }
      this.pos++;
      return value;
    }
    NUMBER.lastIndex = this.pos;
    const m = NUMBER.exec(this.text);
    if (!m) {
      this.reason = 'invalid';
      return 0;
    }
    this.pos += m[0].length;
    const value = Number(m[0].replace(',', '.'));
    if (!Number.isFinite(value)) this.reason = 'notFinite';
    return value;
  }
}

function toText(text: unknown): string {
  return typeof text === 'string' ? text : text === null || text === undefined ? '' : String(text);
}

/** Reads an amount that may be a small arithmetic expression ("12,50+7,30", "3*4,99"). Never throws. */
export function evaluateAmountExpression(text: string): AmountEvaluation {
  const trimmed = toText(text).trim();
  if (trimmed === '') return { valid: false, reason: 'empty' };
  const reader = new ExpressionReader(trimmed);
  let value: number;
  try {
    value = reader.expression();
  } catch {
    return { valid: false, reason: 'invalid' };
  }
  if (reader.reason === null && !reader.atEnd()) reader.reason = 'invalid';
  return reader.reason === null ? { valid: true, value } : { valid: false, reason: reader.reason };
}

const PLAIN_AMOUNT = /^[+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+)$/;

/** Reads a single signed number without arithmetic or exponent. */
export function parsePlainAmount(text: string): AmountEvaluation {
  const trimmed = toText(text).trim();
  if (trimmed === '') return { valid: false, reason: 'empty' };
  if (!PLAIN_AMOUNT.test(trimmed)) return { valid: false, reason: 'invalid' };
  const value = Number(trimmed.replace(',', '.'));
  if (!Number.isFinite(value)) return { valid: false, reason: 'notFinite' };
  return { valid: true, value };
}

/** Valid and not zero. */
export function isUsableAmount(evaluation: AmountEvaluation): boolean {
  return evaluation.valid && evaluation.value !== 0;
}

const EPSILON_NUDGE = 2 ** -52;
const WHOLE_NUMBERS_ONLY = 2 ** 52;

/**
 * Two decimals: N / 100 with N the whole number nearest to (x + 2^-52) × 100,
 * halves towards positive infinity (negative halves go towards zero). The
 * nudge lifts stored fractions just under a half cent (1.005 → 1.01).
 * Anything that is not a finite number gives 0.
 */
export function roundMoney(x: unknown): number {
  const n = typeof x === 'number' ? x : Number(x);
  if (!Number.isFinite(n)) return 0;
  // From 2^52 on every double is a whole number and already its own
  // two-decimal value; scaling it by 100 could only lose digits or overflow.
  if (Math.abs(n) >= WHOLE_NUMBERS_ONLY) return n;
  // Math.round takes halves towards +∞ without the error of adding 0.5.
  return Math.round((n + EPSILON_NUDGE) * 100) / 100;
}

/**
 * Money text: two decimals, a point, no grouping, " zł" ("12.50 zł", "-7.30 zł").
 * Stored figures may be damaged (missing, text): such a value shows as its number
 * or 0.00, never breaks the view, and a value that rounds to zero has no minus.
 */
export function formatMoney(value: unknown): string {
  const n = readStoredNumber(value);
  if (!Number.isFinite(n)) return '0.00 zł';
  const text = n.toFixed(2);
  return `${text === '-0.00' ? '0.00' : text} zł`;
}
