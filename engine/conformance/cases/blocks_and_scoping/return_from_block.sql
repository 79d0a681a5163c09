BEGIN
  DBMS_OUTPUT.PUT_LINE('before return');
  BEGIN
    RETURN;
  END;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
BEGIN
  NULL;
  DBMS_OUTPUT.PUT_LINE('next unit runs');
END;
/
