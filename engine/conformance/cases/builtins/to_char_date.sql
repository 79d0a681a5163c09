DECLARE
  d DATE := TO_DATE('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS');
  m DATE := TO_DATE('2024-11-20 09:05:00', 'YYYY-MM-DD HH24:MI:SS');
BEGIN
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'DD/MM/YY HH:MI AM'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(m, 'HH12:MI PM'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'Mon DD, YYYY') || ' ' || TO_CHAR(d, 'mon') || ' ' || TO_CHAR(d, 'MON'));
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(d, 'MONTH') || '][' || TO_CHAR(d, 'Month') || '][' || TO_CHAR(m, 'MONTH') || ']');
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'FMMonth DD, YYYY'));
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(d, 'Day') || '][' || TO_CHAR(d, 'DAY') || ']');
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'DY') || ' ' || TO_CHAR(d, 'Dy') || ' ' || TO_CHAR(d, 'dy'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'D') || ' ' || TO_CHAR(d, 'DDD') || ' ' || TO_CHAR(d, 'Q') || ' ' || TO_CHAR(d, 'WW') || ' ' || TO_CHAR(d, 'IW') || ' ' || TO_CHAR(d, 'CC'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'J') || ' ' || TO_CHAR(d, 'SSSSS'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, '"Quarter "Q') || ' ' || TO_CHAR(d, 'RR RRRR YY'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'FMDD-MM-YYYY') || ' ' || TO_CHAR(m, 'FMHH24:MI'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'YYYY"年"MM"月"DD"日"'));
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d));
END;
/
