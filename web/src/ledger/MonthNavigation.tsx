import { NEXT_ARROW_ICON, PREV_ARROW_ICON } from '../foundation/pictures';
import { viewedMonthLabel, type ViewedMonth } from './viewedMonth';

export interface MonthNavigationProps {
  viewedMonth: ViewedMonth;
  onStep: (step: 1 | -1) => void;
}

/** The top bar's month switch shared by the budget and tax views. */
export function MonthNavigation({ viewedMonth, onStep }: MonthNavigationProps) {
  return (
    <div className="month-navigation" role="group" aria-label="Miesiąc widoku">
      <button
        type="button"
        className="period-navigation-button"
        aria-label="Poprzedni miesiąc"
        title="Poprzedni miesiąc"
        onClick={() => onStep(-1)}
      >
        <img className="icon-btn" src={PREV_ARROW_ICON} alt="" decoding="sync" />
      </button>
      <div className="month-navigation-period" aria-live="polite">
        <span className="month-navigation-label">MIESIĄC</span>
        <span className="month-navigation-value">{viewedMonthLabel(viewedMonth)}</span>
      </div>
      <button
        type="button"
        className="period-navigation-button"
        aria-label="Następny miesiąc"
        title="Następny miesiąc"
        onClick={() => onStep(1)}
      >
        <img className="icon-btn" src={NEXT_ARROW_ICON} alt="" decoding="sync" />
      </button>
    </div>
  );
}

export default MonthNavigation;
