import { useRef, type CSSProperties } from 'react';
import { displayText } from '../foundation/plainValues';
import { useModalFocus } from '../foundation/useModalFocus';
import { formatMoney } from '../foundation/amounts';
import { isGoalReached, type Goal } from './goal';

export interface GoalPickerProps {
  goals: readonly Goal[];
  onPick: (goalId: number) => void;
  onCancel: () => void;
}

/**
 * "Wybierz cel": the entry form's amount goes into the goal clicked. Only "Anuluj" closes it; a
 * click beside the card or a key does not.
 */
export function GoalPicker({ goals, onPick, onCancel }: GoalPickerProps) {
  const overlayRef = useRef<HTMLDivElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  // A click on a goal books the amount at once: like a question, the picker starts on "Anuluj".
  useModalFocus(overlayRef, { initialFocus: () => cancelRef.current });
  return (
    <div ref={overlayRef} className="goal-picker-overlay" role="dialog" aria-modal="true" aria-labelledby="goal-picker-title">
      <div className="card p-5 goal-picker-card">
        <h2 id="goal-picker-title" className="text-lg font-extrabold">
          Wybierz cel
        </h2>
        {goals.length === 0 ? (
          <p className="mt-3 text-sm">Brak celów. Przejdź do zakładki "Cele" aby dodać nowy cel.</p>
        ) : (
          <div className="goal-picker-list mt-3 space-y-2">
            {goals.map((goal, index) => (
              <button
                key={`${displayText(goal.id)}:${index}`}
                type="button"
                className="goal-picker-item"
                onClick={() => onPick(goal.id)}
              >
                <span className="min-w-0 flex-1 text-left">
                  <span className="flex flex-wrap items-center gap-2">
                    <span className="font-bold">{displayText(goal.name)}</span>
                    {isGoalReached(goal) && <span className="goal-reached-badge">✓ Zrealizowany</span>}
                  </span>
                  <span className="goal-picker-amounts block text-sm">
                    <span className="whitespace-nowrap">{formatMoney(goal.currentAmount)}</span> /{' '}
                    <span className="whitespace-nowrap">{formatMoney(goal.targetAmount)}</span>
                  </span>
                </span>
                <span
                  className="goal-picker-swatch"
                  style={{ '--swatch-color': displayText(goal.color) } as CSSProperties}
                  aria-hidden="true"
                />
              </button>
            ))}
          </div>
        )}
        <div className="mt-4 flex justify-end">
          <button ref={cancelRef} type="button" className="btn btn-ghost" onClick={onCancel}>
            Anuluj
          </button>
        </div>
      </div>
    </div>
  );
}

export default GoalPicker;
