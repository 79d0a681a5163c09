CREATE TABLE person (id NUMBER NOT NULL, name VARCHAR2(10), nick VARCHAR2(10));
INSERT INTO person VALUES (1, 'ann', NULL);
COMMIT;

DECLARE
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('done');
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  try('ALTER TABLE person MODIFY (name CONSTRAINT person_name_nn NOT NULL)');
  try('INSERT INTO person (id) VALUES (2)');
  try('UPDATE person SET name = NULL');
  try('ALTER TABLE person MODIFY name NOT NULL');
  try('ALTER TABLE person MODIFY nick CONSTRAINT person_nick_nn NOT NULL');
  try('ALTER TABLE person MODIFY id NOT NULL');
  try('ALTER TABLE person MODIFY nick NULL');
  try('ALTER TABLE person MODIFY name NULL');
  try('INSERT INTO person (id) VALUES (2)');
  FOR r IN (SELECT column_name, nullable FROM user_tab_columns
             WHERE table_name = 'PERSON' ORDER BY column_id) LOOP
    DBMS_OUTPUT.PUT_LINE(r.column_name || ' ' || r.nullable);
  END LOOP;
  FOR r IN (SELECT search_condition FROM user_constraints WHERE table_name = 'PERSON') LOOP
    DBMS_OUTPUT.PUT_LINE(r.search_condition);
  END LOOP;
END;
/
