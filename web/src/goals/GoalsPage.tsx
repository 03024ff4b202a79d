import { Pencil, Trash2 } from 'lucide-react';
import { displayText } from '../foundation/plainValues';
import { useLayoutEffect, useMemo, useRef, type CSSProperties, type ReactNode } from 'react';
import { ColorChooser } from '../foundation/ColorChooser';
import { rowKeys } from '../foundation/rowKeys';
import { DateTextInput } from '../foundation/DateInput';
import { Dropdown, type DropdownItem } from '../foundation/Dropdown';
import { focusOnMount, useFocusReturn } from '../foundation/inlineFocus';
import { useGrowingCount } from '../foundation/useGrowingCount';
import { formatMoney } from '../foundation/amounts';
import { GOAL_COLORS, goalProgress, type Goal } from './goal';
import { daysLeft, goalCountText, goalStatistics, progressText, tileMoney } from './goalsPageRules';
import { useGoalsPage, type GoalColorTarget, type GoalsPageOptions, type GoalsPageState } from './useGoalsPage';

const DATE_LOG = '[GoalsPage][DateInput]';

const HELP_TEXTS = [
  '1. Stwórz cel z nazwą, kwotą docelową i terminem realizacji.',
  '2. Wybierz kolor dla łatwiejszej identyfikacji.',
  '3. Zasilaj cel klikając "Zasil cel" i wpisując kwotę.',
  '4. Możesz także odjąć środki wpisując ujemną kwotę (np. -20).',
  '5. Edytuj cel klikając "Edytuj" aby zmienić nazwę, kwotę lub termin.',
  '6. Śledź postęp na pasku i sprawdzaj pozostały czas.',
  '7. Wszystkie operacje są zapisywane w historii budżetu.',
];

/** The colour choice of the add card (target "new") or of a goal in edit mode. */
function GoalColorChoice({ page, target, color, onColor, goalName }: {
  page: GoalsPageState;
  target: GoalColorTarget;
  color: string;
  onColor: (color: string) => void;
  /** The edited goal's name; absent in the add card. */
  goalName?: string;
}) {
  return (
    <ColorChooser
      className="goal-color-choice"
      color={color}
      onColor={onColor}
      swatches={GOAL_COLORS}
      canSaveColor={page.pendingColor !== null}
      saveColorLabel="Dodaj wybrany kolor"
      savedColors={page.savedColors}
      onSaveColor={() => page.addPendingColor(target)}
      onDeleteSaved={(saved) => void page.deleteSavedColor(saved)}
      deleteSavedIcon={Trash2}
      onOpenPicker={(button) => page.openColorPicker(target, button, color)}
      customColorLabel={goalName === undefined ? 'Wybierz własny kolor celu' : `Wybierz własny kolor celu ${goalName}`}
    />
  );
}

/**
 * Goal cards drawn when the page opens or the search changes, and how many more as it is scrolled.
 * The window shows two rows of two cards; the first twelve fill them and the 400 px looked ahead,
 * so the page opens with about as much to draw as with a few goals.
 */
export const FIRST_GOAL_CARDS = 12;
export const GOAL_CARDS_CHUNK = 24;

function GoalCard({ goal, page }: { goal: Goal; page: GoalsPageState }) {
  const editing = page.editing && page.editing.id === goal.id ? page.editing : null;
  const funding = page.funding && page.funding.id === goal.id ? page.funding : null;
  const editButtonRef = useFocusReturn<HTMLButtonElement>(editing !== null);
  const fundButtonRef = useFocusReturn<HTMLButtonElement>(funding !== null);
  const border = editing ? editing.color : goal.color;
  if (editing) {
    return (
      <div className="goal-card is-editing" style={{ '--goal-color': border } as CSSProperties}>
        <div className="font-bold">Edytuj cel</div>
        <input
          ref={focusOnMount}
          className="input mt-2 w-full"
          placeholder="Nazwa celu"
          value={editing.name}
          onChange={(event) => page.updateEdit({ name: event.target.value })}
        />
        <input
          className="input mt-2 w-full"
          placeholder="Kwota docelowa"
          inputMode="decimal"
          value={editing.target}
          onChange={(event) => page.updateEdit({ target: event.target.value })}
        />
        <div className="mt-2 grid gap-2 sm:grid-cols-2">
          <label className="goal-date-field block text-sm">
            Data rozpoczęcia (opcjonalnie):
            <DateTextInput logLabel={DATE_LOG} value={editing.startDate} onChange={(text) => page.updateEdit({ startDate: text })} />
          </label>
          <label className="goal-date-field block text-sm">
            Data zakończenia:
            <DateTextInput logLabel={DATE_LOG} value={editing.deadline} onChange={(text) => page.updateEdit({ deadline: text })} />
          </label>
        </div>
        <div className="mt-3 text-sm">Wybierz kolor:</div>
        <div className="mt-2">
          <GoalColorChoice
            page={page}
            target={goal.id}
            color={editing.color}
            onColor={(color) => page.updateEdit({ color })}
            goalName={displayText(goal.name)}
          />
        </div>
        <div className="mt-3 flex gap-2">
          <button type="button" className="btn btn-green" onClick={page.saveEdit}>
            Zapisz zmiany
          </button>
          <button type="button" className="btn btn-ghost" onClick={page.cancelEdit}>
            Anuluj
          </button>
        </div>
      </div>
    );
  }
  const name = displayText(goal.name);
  const days = daysLeft(goal.deadline, page.now().getTime());
  return (
    <div className="goal-card" style={{ '--goal-color': border } as CSSProperties}>
      <div className="flex items-start justify-between gap-2">
        <h3 className="scrollable-text goal-name text-lg font-bold">{name}</h3>
        <div className="flex shrink-0 items-center gap-1">
          <button
            ref={editButtonRef}
            type="button"
            className="btn btn-icon-action btn-icon-edit"
            title="Edytuj cel"
            aria-label={`Edytuj cel ${name}`}
            onClick={() => page.startEdit(goal)}
          >
            <Pencil size={16} strokeWidth={1.8} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="btn btn-icon-action btn-icon-delete"
            title="Usuń cel"
            aria-label={`Usuń cel ${name}`}
            onClick={() => void page.removeGoal(goal.id)}
          >
            <Trash2 size={16} strokeWidth={1.8} aria-hidden="true" />
          </button>
        </div>
      </div>
      <div className="goal-dates text-xs">
        Utworzono: {displayText(goal.createdAt)}{' '}
        {goal.startDate ? `• Rozpoczęcie: ${displayText(goal.startDate)}` : ''} • Termin: {displayText(goal.deadline)} ({days} dni)
      </div>
      <div className="goal-figures mt-3 flex items-baseline justify-between gap-2">
        <span className="font-bold amount-positive whitespace-nowrap">{tileMoney(goal.currentAmount)}</span>
        <span className="goal-progress-text text-sm">{progressText(goal)}</span>
        <span className="font-bold amount-positive whitespace-nowrap">{tileMoney(goal.targetAmount)}</span>
      </div>
      <div className="goal-progress mt-2" aria-hidden="true">
        <div className="goal-progress-fill" style={{ width: `${goalProgress(goal)}%` }} />
      </div>
      {funding ? (
        <div className="goal-funding mt-3 flex flex-wrap items-center gap-2">
          <input
            ref={focusOnMount}
            className="input flex-1"
            placeholder="Kwota do dodania"
            inputMode="decimal"
            value={funding.text}
            onChange={(event) => page.setFundingText(event.target.value)}
          />
          <button type="button" className="btn btn-sm btn-green" onClick={page.fund}>
            Dodaj
          </button>
          <button type="button" className="btn btn-sm btn-ghost" onClick={page.closeFunding}>
            Anuluj
          </button>
        </div>
      ) : (
        <button ref={fundButtonRef} type="button" className="goal-fund-button mt-3" onClick={() => page.openFunding(goal.id)}>
          Zasil cel
        </button>
      )}
    </div>
  );
}

function StatisticsCard({ page }: { page: GoalsPageState }) {
  const stats = useMemo(() => goalStatistics(page.statisticsGoals), [page.statisticsGoals]);
  const items = useMemo<DropdownItem[]>(
    () => [{ key: 'all', text: 'Wszystkie cele' }, ...page.goals.map((g) => ({ key: g.id, text: displayText(g.name) }))],
    [page.goals],
  );
  const one = page.choice !== 'all' ? page.statisticsGoals[0] : undefined;
  const row = (label: string, value: ReactNode, className = '') => (
    <div className="goal-stat-row flex items-center justify-between gap-2">
      <span className="goal-stat-label">{label}</span>
      <span className={`font-semibold whitespace-nowrap ${className}`}>{value}</span>
    </div>
  );
  return (
    <div className="card p-5 goal-stats-card">
      <div className="flex items-center justify-between gap-3">
        <h2 className="text-lg font-extrabold">Statystyki</h2>
        <Dropdown
          className="goal-stats-dropdown"
          label="Wybierz cel"
          ariaLabel="Wybierz cel do śledzenia statystyk"
          value={page.choice}
          items={items}
          onChange={(key) => page.setChoice(key === 'all' ? 'all' : Number(key))}
        />
      </div>
      <div className="mt-4 space-y-2 text-sm">
        {row('Liczba celów:', stats.count)}
        {row('Celów zrealizowanych:', stats.reached, 'goal-ok')}
        {row('Suma docelowa:', formatMoney(stats.target), 'amount-positive')}
        {row('Suma zaoszczędzana:', formatMoney(stats.saved), 'goal-ok')}
        {row('Pozostało do zebrania:', formatMoney(stats.remaining), 'amount-positive')}
        {one && (
          <div className="goal-stats-one space-y-2 pt-2">
            {row('Postęp:', progressText(one))}
            {row('Termin (dni):', `${daysLeft(one.deadline, page.now().getTime())} dni`)}
          </div>
        )}
      </div>
    </div>
  );
}

/** The "goals" view: create, fund, edit, search and delete savings goals, with statistics. */
export function GoalsPage(options: GoalsPageOptions = {}) {
  const page = useGoalsPage(options);
  const { form } = page;
  // Thousands of goals open as fast as a few: the cards are drawn a screenful or two at a time.
  const { count: cardsShown, more: moreCards, endRef: cardsEndRef } = useGrowingCount(page.shownGoals.length, page.query, {
    first: FIRST_GOAL_CARDS,
    chunk: GOAL_CARDS_CHUNK,
  });
  // Imported goals may share an id; their cards may not share a key. A card's key depends only on
  // the goals before it, so the drawn cards alone are keyed.
  const drawnGoals = useMemo(() => page.shownGoals.slice(0, cardsShown), [page.shownGoals, cardsShown]);
  const goalKeys = useMemo(() => rowKeys(drawnGoals.map((goal) => goal.id)), [drawnGoals]);
  // A new search shows its results from the top, not at the scroll the longer list had.
  const listRef = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (listRef.current) listRef.current.scrollTop = 0;
  }, [page.query]);

  return (
    <div className="goals-page grid gap-6 lg:grid-cols-3">
      <div className="goals-main-column flex flex-col gap-6 lg:col-span-2">
        <div className="card p-5 goal-add-card">
          <h2 className="text-lg font-extrabold">Dodaj nowy cel oszczędnościowy</h2>
          <div className="mt-4 grid gap-3 sm:grid-cols-2">
            <input
              className="input"
              placeholder="Nazwa celu (np. Wakacje)"
              value={form.name}
              onChange={(event) => page.updateForm({ name: event.target.value })}
            />
            <input
              className="input"
              placeholder="Kwota docelowa"
              inputMode="decimal"
              value={form.target}
              onChange={(event) => page.updateForm({ target: event.target.value })}
            />
          </div>
          <div className="mt-3 grid gap-3 sm:grid-cols-2">
            <label className="goal-date-field block text-sm">
              Data rozpoczęcia (opcjonalne):
              <DateTextInput logLabel={DATE_LOG} value={form.startDate} onChange={(text) => page.updateForm({ startDate: text })} />
            </label>
            <label className="goal-date-field block text-sm">
              Data zakończenia:
              <DateTextInput logLabel={DATE_LOG} value={form.deadline} onChange={(text) => page.updateForm({ deadline: text })} />
            </label>
          </div>
          <div className="mt-3 text-sm">Wybierz kolor:</div>
          <div className="mt-2">
            <GoalColorChoice page={page} target="new" color={form.color} onColor={(color) => page.updateForm({ color })} />
          </div>
          <button type="button" className="btn btn-green mt-4" onClick={page.addGoal}>
            Dodaj cel
          </button>
        </div>

        <div className="card p-5 goals-list-card">
          <div className="goals-list-header flex items-center justify-between gap-3">
            <h2 className="text-lg font-extrabold">
              Twoje cele{' '}
              <span className="goals-count text-sm font-normal">{goalCountText(page.shownGoals.length, page.goals.length)}</span>
            </h2>
            <input
              className="input goal-search"
              type="search"
              aria-label="Szukaj celów"
              placeholder="Szukaj celu lub daty"
              value={page.query}
              onChange={(event) => page.setQuery(event.target.value)}
            />
          </div>
          <div ref={listRef} className="goals-list mt-4">
            {page.goals.length === 0 ? (
              <p className="goals-empty text-sm">Brak celów. Dodaj pierwszy powyżej.</p>
            ) : page.shownGoals.length === 0 ? (
              <div className="history-empty-state">
                <p>Nie znaleziono pasujących celów</p>
                <button type="button" className="btn btn-ghost mt-3" onClick={() => page.setQuery('')}>
                  Wyczyść wyszukiwanie
                </button>
              </div>
            ) : (
              <>
                <div className="grid items-start gap-4 md:grid-cols-2">
                  {drawnGoals.map((goal, index) => (
                    <GoalCard key={goalKeys[index]} goal={goal} page={page} />
                  ))}
                </div>
                {moreCards && <div ref={cardsEndRef} className="goal-cards-more" aria-hidden="true" style={{ height: 1 }} />}
              </>
            )}
          </div>
        </div>
      </div>

      <div className="goals-side-column flex flex-col gap-6">
        <StatisticsCard page={page} />
        <div className="card p-5 goal-help-card">
          <h2 className="text-lg font-extrabold">Jak to działa?</h2>
          <div className="mt-3 space-y-2 text-sm">
            {HELP_TEXTS.map((text) => (
              <p key={text}>{text}</p>
            ))}
          </div>
        </div>
      </div>
    </div>
  );
}

export default GoalsPage;
