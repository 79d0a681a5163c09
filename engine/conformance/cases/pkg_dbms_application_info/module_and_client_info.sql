-- Oracle keeps the first 48 bytes of a module, 32 of an action and 64 of the client information.
DECLARE
  m VARCHAR2(100);
  a VARCHAR2(100);
  c VARCHAR2(100);
BEGIN
  DBMS_APPLICATION_INFO.READ_MODULE(m, a);
  DBMS_OUTPUT.PUT_LINE('before: ' || NVL(m, 'NULL') || ' / ' || NVL(a, 'NULL'));
  DBMS_APPLICATION_INFO.SET_MODULE('payroll', 'monthly run');
  DBMS_APPLICATION_INFO.READ_MODULE(m, a);
  DBMS_OUTPUT.PUT_LINE(m || ' / ' || a);
  DBMS_APPLICATION_INFO.SET_ACTION('closing');
  DBMS_APPLICATION_INFO.READ_MODULE(m, a);
  DBMS_OUTPUT.PUT_LINE(m || ' / ' || a);
  DBMS_APPLICATION_INFO.SET_MODULE(RPAD('m', 60, 'm'), RPAD('a', 40, 'a'));
  DBMS_APPLICATION_INFO.READ_MODULE(m, a);
  DBMS_OUTPUT.PUT_LINE(LENGTH(m) || ' / ' || LENGTH(a));
  DBMS_APPLICATION_INFO.SET_CLIENT_INFO(RPAD('c', 80, 'c'));
  DBMS_APPLICATION_INFO.READ_CLIENT_INFO(c);
  DBMS_OUTPUT.PUT_LINE('client info ' || LENGTH(c));
  DBMS_APPLICATION_INFO.SET_MODULE(NULL, NULL);
  DBMS_APPLICATION_INFO.READ_MODULE(m, a);
  DBMS_OUTPUT.PUT_LINE('cleared: ' || NVL(m, 'NULL') || ' / ' || NVL(a, 'NULL'));
END;
/
-- The same session keeps what an earlier call set.
DECLARE
  c VARCHAR2(100);
BEGIN
  DBMS_APPLICATION_INFO.READ_CLIENT_INFO(c);
  DBMS_OUTPUT.PUT_LINE('still ' || LENGTH(c));
END;
/
