import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { AmountEvaluation } from './amounts';
import { ExpressionResultHint } from './ExpressionResultHint';

afterEach(cleanup);

describe('ExpressionResultHint', () => {
  it('renders nothing for an empty field', () => {
    const { container } = render(<ExpressionResultHint evaluation={{ valid: false, reason: 'empty' }} />);
    expect(container.innerHTML).toBe('');
  });

  it.each<[string, AmountEvaluation, string, string]>([
    ['a result', { valid: true, value: 12.5 }, 'Wynik: 12.50 zł', 'amount-positive'],
    ['a tiny result', { valid: true, value: 0.001 }, 'Wynik: 0.00 zł', 'amount-positive'],
    ['a negative result', { valid: true, value: -5 }, 'Wynik: -5.00 zł', 'amount-positive'],
    ['a half cent', { valid: true, value: 1.005 }, 'Wynik: 1.01 zł', 'amount-positive'],
    ['zero', { valid: true, value: 0 }, 'Wynik: 0.00 zł — kwota nie może wynosić 0.', 'text-red-500'],
    ['division by zero', { valid: false, reason: 'divisionByZero' }, 'Nie można dzielić przez zero.', 'text-red-500'],
    ['overflow', { valid: false, reason: 'notFinite' }, 'Wynik działania jest zbyt duży.', 'text-red-500'],
    ['an invalid text', { valid: false, reason: 'invalid' }, 'Nieprawidłowe działanie.', 'text-red-500'],
  ])('%s', (_label, evaluation, text, colour) => {
    render(<ExpressionResultHint evaluation={evaluation} />);
    const status = screen.getByRole('status');
    expect(status.textContent).toBe(text);
    expect(status.className).toBe(`mt-1 text-xs ${colour}`);
    expect(status.getAttribute('aria-live')).toBe('polite');
  });
});
