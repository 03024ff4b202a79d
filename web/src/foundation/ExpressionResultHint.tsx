import { formatMoney, roundMoney, type AmountEvaluation } from './amounts';

function hintText(evaluation: AmountEvaluation): string {
  if (evaluation.valid) {
    const zeroWarning = evaluation.value === 0 ? ' — kwota nie może wynosić 0.' : '';
    return `Wynik: ${formatMoney(roundMoney(evaluation.value))}${zeroWarning}`;
  }
  switch (evaluation.reason) {
    case 'divisionByZero':
      return 'Nie można dzielić przez zero.';
    case 'notFinite':
      return 'Wynik działania jest zbyt duży.';
    default:
      return 'Nieprawidłowe działanie.';
  }
}

/** Status line under an amount field showing what the typed expression comes to. */
export function ExpressionResultHint({ evaluation }: { evaluation: AmountEvaluation }) {
  if (!evaluation.valid && evaluation.reason === 'empty') return null;
  const usable = evaluation.valid && evaluation.value !== 0;
  return (
    <p className={`mt-1 text-xs ${usable ? 'amount-positive' : 'text-red-500'}`} role="status" aria-live="polite">
      {hintText(evaluation)}
    </p>
  );
}

export default ExpressionResultHint;
